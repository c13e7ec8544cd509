// Painting drivers' faces: one photo in each style, and choosing distinct faces for a list of
// portraits the size of the shipped one (the start-up does both for every portrait).
// Run: build/roadwatch_bench --benchmark_filter=Face
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "inspection/FacePainter.h"

namespace {

void BM_FacePaintDocument(benchmark::State& state) {
    const auto face = inspection::FacePainter::FeaturesOf("women_slav_regular_2");
    for (auto _ : state)
        benchmark::DoNotOptimize(inspection::FacePainter::Paint(face, inspection::FacePainter::Style::Document));
}
BENCHMARK(BM_FacePaintDocument);

void BM_FacePaintDatabase(benchmark::State& state) {
    const auto face = inspection::FacePainter::FeaturesOf("man_asia_truck_3");
    for (auto _ : state)
        benchmark::DoNotOptimize(inspection::FacePainter::Paint(face, inspection::FacePainter::Style::Database));
}
BENCHMARK(BM_FacePaintDatabase);

void BM_FaceDistinctList(benchmark::State& state) {
    std::vector<std::string> names;
    const char* kinds[] = {"man_slav", "women_slav", "man_cauc", "man_asia", "women_euro", "man_euro"};
    for (int i = 0; i < state.range(0); ++i) names.push_back(std::string(kinds[i % 6]) + "_regular_" + std::to_string(i));
    for (auto _ : state) benchmark::DoNotOptimize(inspection::FacePainter::DistinctFaces(names));
}
BENCHMARK(BM_FaceDistinctList)->Arg(62)->Arg(120);

}  // namespace
