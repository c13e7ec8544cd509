-- wrk script for the game server's load test: a mix of registrations (one in ten) and profile
-- updates of the players registered before the run (each with its token), as the game sends
-- them. Each thread counts what its answers said; done() adds the counts up and writes them,
-- with the request rate and the latency percentiles, to the file named by RW_LOAD_OUT.
-- The script's one argument is the file of the players ("ID TOKEN" lines).

local threads = {}
local thread_number = 0

function setup(thread)
  thread_number = thread_number + 1
  thread:set("number", thread_number)
  table.insert(threads, thread)
end

local players = {}
local next_player = 1
local sequence = 0
local prefix = os.getenv("RW_PREFIX") or "/olvek"

registered, updated, refused, delivered, failed, bad_status = 0, 0, 0, 0, 0, 0

function init(args)
  local file = assert(io.open(args[1], "r"))
  for line in file:lines() do
    local id, token = line:match("^(%d+) (%x+)$")
    if id then table.insert(players, { id = id, token = token }) end
  end
  file:close()
  next_player = number  -- threads start at different players
end

local headers = { ["Content-Type"] = "application/x-www-form-urlencoded" }

function request()
  sequence = sequence + 1
  if sequence % 10 == 0 or #players == 0 then
    return wrk.format("POST", prefix .. "/gateway.php", headers,
                      "action=registerUser&init_version=1.0.0")
  end
  local p = players[(next_player - 1) % #players + 1]
  next_player = next_player + 1
  local body = "action=getUserData&id=" .. p.id .. "&money=" .. sequence .. "&level=" .. (sequence % 40 + 1) ..
      "&tutorial_last=9&tasks_completed=" .. (sequence % 7) .. "&shifts_started=" .. sequence ..
      "&chases_started=3&chases_successful=1&game_version=1.0.0%2Fru&username=Load%20Tester%20" .. number ..
      "&platform=Linux&lang=English&version=1.0.0&token=" .. p.token
  return wrk.format("POST", prefix .. "/gateway.php", headers, body)
end

function response(status, headers, body)
  if status ~= 200 then
    bad_status = bad_status + 1
    return
  end
  local result = body:match('"result":(%d+)')
  if body:find('registerUser', 1, true) then
    if result == "1" then registered = registered + 1 else failed = failed + 1 end
    return
  end
  if result == "1" then
    updated = updated + 1
    local money = body:match('\\"money\\":(%d+)')
    if money then delivered = delivered + tonumber(money) end
  elseif body:find('refused', 1, true) then
    refused = refused + 1
  else
    failed = failed + 1
  end
end

function done(summary, latency, requests)
  local totals = { registered = 0, updated = 0, refused = 0, delivered = 0, failed = 0, bad_status = 0 }
  for _, thread in ipairs(threads) do
    for key, _ in pairs(totals) do totals[key] = totals[key] + thread:get(key) end
  end
  local seconds = summary.duration / 1e6
  local file = assert(io.open(assert(os.getenv("RW_LOAD_OUT"), "RW_LOAD_OUT is not set"), "w"))
  file:write(string.format("requests %d\n", summary.requests))
  file:write(string.format("seconds %.3f\n", seconds))
  file:write(string.format("rate %.1f\n", summary.requests / seconds))
  file:write(string.format("p50_ms %.3f\n", latency:percentile(50) / 1000))
  file:write(string.format("p99_ms %.3f\n", latency:percentile(99) / 1000))
  file:write(string.format("max_ms %.3f\n", latency.max / 1000))
  local e = summary.errors
  file:write(string.format("socket_errors %d\n", e.connect + e.read + e.write + e.timeout))
  for key, value in pairs(totals) do file:write(string.format("%s %d\n", key, value)) end
  file:close()
end
