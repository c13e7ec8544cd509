// Builds a crossroad from a short description when the scene loads: the streets' asphalt,
// medians, pavements, markings, zebras and stop lines; a turn trigger wherever two lanes cross;
// a money line across every exit; parked and riding bicycles; named spots for lights and street
// lamps; the lights themselves, the pavements' waypoints for pedestrians; the camera; and the prepared sets of waiting cars, each a child of "Packages". Sets are written
// out ("S 1 left sedan_vektor": arm, lane, arrow, car) or generated from a seed.
#pragma once

#include <string>
#include <vector>

#include "crossroad/CrossroadGeometry.h"
#include "platform/object.h"
#include "traffic/RoadLayout.h"

class TrafficLightController;

// One waiting car of a set.
struct CrossroadCar {
    std::string arm;
    int lane = 1;
    crossroad::Turn turn = crossroad::Turn::straight;
    std::string prefab;
    int queue = 0;  // place in its lane's queue, 0 at the stop line
};

class CrossroadLayout : public engine::Behaviour {
public:
    std::string kind = "town";  // town, suburb, avenue: the colours
    std::vector<CrossroadStreet> streets;
    float turnRadius = 2;
    std::vector<std::vector<std::string>> carSets;  // written-out sets
    int generatedSets = 3;                          // sets made from the seed after them
    int setSeed = 1;
    int carCount = 0;  // cars per generated set; 0 takes the scene's car number
    std::vector<engine::Vec3> bikeObstacles;  // parked bicycles
    // Bicycles riding round a circle on the bike lane beside these arms' exits, just past the
    // zebra; the circle reaches into the outer exit lane.
    std::vector<std::string> bikeRides;
    float bikeRideRadius = 3.4f;
    float bikeRidePeriod = 7;  // seconds a round
    // A light head and a stop line on every arm, running by themselves.
    bool lights = false;
    // Pavements along both sides of every arm, walked by pedestrians who cross on the arm's zebra.
    bool pedestrians = false;
    std::vector<std::string> pedestrianKinds{"adult", "child", "elderly", "courier"};
    float pedestrianMinDelay = 8, pedestrianMaxDelay = 20;
    int chanceToCrossStreet = 50;
    std::vector<RoadSpot> spots;
    bool frameCamera = true;  // place the main camera so that every arm's queue is in sight

    void Awake() override;

    // Builds once; the coordinator may ask before the layout woke.
    void EnsureBuilt();
    engine::GameObject* Packages();
    crossroad::Geometry MakeGeometry() const { return crossroad::Geometry(streets, turnRadius); }

    // Every set as cars: the written ones, then the generated ones. Throws std::invalid_argument
    // naming a bad written car.
    std::vector<std::vector<CrossroadCar>> Sets(int cars) const;
    // Parses "ARM LANE TURN PREFAB".
    static CrossroadCar ParseCar(const std::string& text);
    // The cars of the generated set `index`, from the seed: `cars` cars in the lanes that can
    // take them, with arrows the lanes allow and that lead out of the crossroad.
    std::vector<CrossroadCar> GenerateSet(const crossroad::Geometry& geometry, int index, int cars) const;
    // How many cars may wait in an entry's lane: the queue must stay on the street.
    static int QueueCapacity(const crossroad::Geometry& geometry, const crossroad::Entry& entry);
    // The cars a generated set takes (passenger cars short enough for the queues).
    static const std::vector<std::string>& SetCars();
    // The car number of the scene's crossroad row (or carCount when it is set).
    int CarsPerSet() const;

private:
    void Build();
    void BuildSurfaces(const crossroad::Geometry& g, engine::Transform* parent);
    void BuildMarkings(const crossroad::Geometry& g, engine::Transform* parent);
    void BuildTriggers(const crossroad::Geometry& g, engine::Transform* parent);
    void BuildObstaclesAndSpots(const crossroad::Geometry& g, engine::Transform* parent);
    // Street life (CrossroadStreetLife.cpp): the lights, the pedestrians' ways, the riding bikes.
    void BuildLights(const crossroad::Geometry& g, engine::Transform* parent);
    void BuildPedestrianWays(const crossroad::Geometry& g, engine::Transform* parent);
    void BuildBikeRides(const crossroad::Geometry& g, engine::Transform* parent);
    std::vector<std::vector<CrossroadCar>> BuildPackages(const crossroad::Geometry& g, engine::Transform* parent);
    void PlaceCamera(const crossroad::Geometry& g, const std::vector<std::vector<CrossroadCar>>& sets);
    engine::GameObject* PlaceCar(const CrossroadCar& car, const crossroad::Geometry& g, engine::Transform* set);

    bool built_ = false;
    std::vector<engine::Ref<TrafficLightController>> heads_;
    engine::Ref<engine::GameObject> packages_;
};
