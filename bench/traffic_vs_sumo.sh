#!/usr/bin/env bash
# Sets the headless traffic core beside SUMO on the same road and demand: a straight 1 km road,
# two lanes each way at 60 km/h, 1200 vehicles an hour per direction, steps of 1/60 s for 600 s.
# Prints each side's CPU microseconds per step and vehicle updates per CPU second, and the ratios.
# Needs the Debian package `sumo` (only this script uses it; the game and CI never do) and a built
# build/roadwatch_bench.
#   bench/traffic_vs_sumo.sh [BUILD_DIR]
set -euo pipefail
export SUMO_HOME="${SUMO_HOME:-/usr/share/sumo}"
cd "$(dirname "$0")/.."
build="${1:-build}"
bench="$build/roadwatch_bench"
for tool in sumo netconvert python3; do
  command -v "$tool" >/dev/null || { echo "traffic_vs_sumo: '$tool' is missing (apt-get install sumo)" >&2; exit 2; }
done
[ -x "$bench" ] || { echo "traffic_vs_sumo: no $bench; build the project first" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat > "$work/road.nod.xml" <<'EOF'
<nodes>
  <node id="A" x="0" y="0"/>
  <node id="B" x="1000" y="0"/>
</nodes>
EOF
cat > "$work/road.edg.xml" <<'EOF'
<edges>
  <edge id="AB" from="A" to="B" numLanes="2" speed="16.667"/>
  <edge id="BA" from="B" to="A" numLanes="2" speed="16.667"/>
</edges>
EOF
cat > "$work/demand.rou.xml" <<'EOF'
<routes>
  <vType id="car" length="4.4" maxSpeed="33.3" speedFactor="1.05" speedDev="0.05"/>
  <flow id="east" type="car" begin="0" end="600" vehsPerHour="1200" from="AB" to="AB" departLane="best" departSpeed="max"/>
  <flow id="west" type="car" begin="0" end="600" vehsPerHour="1200" from="BA" to="BA" departLane="best" departSpeed="max"/>
</routes>
EOF
netconvert --node-files "$work/road.nod.xml" --edge-files "$work/road.edg.xml" --no-turnarounds \
  -o "$work/road.net.xml" >/dev/null

sumo_log="$work/sumo.log"
/usr/bin/time -f '%U %S' -o "$work/sumo.time" \
  sumo -n "$work/road.net.xml" -r "$work/demand.rou.xml" --step-length 0.0166667 --end 600 \
  --no-step-log --duration-log.statistics >"$sumo_log" 2>&1

"$bench" --benchmark_filter='BM_TrafficReferenceRoad' --benchmark_format=json >"$work/ours.json" 2>/dev/null

python3 - "$work/sumo.time" "$sumo_log" "$work/ours.json" <<'EOF'
import json, re, sys
user, system = (float(x) for x in open(sys.argv[1]).read().split()[:2])
sumo_cpu = user + system
log = open(sys.argv[2]).read()
ups = re.search(r"UPS:\s*([0-9.]+)", log)
updates = re.search(r"Inserted:\s*(\d+)", log)
steps = 600 / 0.0166667
# SUMO's UPS counts vehicle updates per wall second of its run; per CPU second it is the same
# number of updates over the process's CPU time.
duration = re.search(r"Duration:\s*([0-9.]+)\s*s", log)
sumo_updates = float(ups.group(1)) * float(duration.group(1)) if ups and duration else float("nan")
sumo_us = sumo_cpu / steps * 1e6
sumo_ups = sumo_updates / sumo_cpu
ours = [b for b in json.load(open(sys.argv[3]))["benchmarks"] if b["name"].startswith("BM_TrafficReferenceRoad")][0]
our_us, our_ups, our_cars = ours["us_per_frame"], ours["vehicle_updates_per_cpu_s"], ours["mean_cars"]
print(f"SUMO     : {sumo_us:9.1f} us per step   {sumo_ups/1e6:6.3f} M vehicle updates per CPU s"
      f"   ({sumo_updates/steps:.1f} vehicles on average, {updates.group(1) if updates else '?'} inserted)")
print(f"Roadwatch: {our_us:9.1f} us per frame  {our_ups/1e6:6.3f} M vehicle updates per CPU s"
      f"   ({our_cars:.1f} cars on average)")
print(f"ratio    : {our_us/sumo_us:9.2f} x the time per step, {our_ups/sumo_ups:5.2f} x the updates per CPU second")
EOF
