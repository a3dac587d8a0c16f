-- Run by ardour7-lua: builds a session that plays a WAV file through one
-- plug-in, for ardour7-export to render.
--   region(WAV) -> track (WAV's channels, strict I/O off) -> plug-in
--   -> panner bypassed -> master bus (as many channels as the track's outputs)
-- arg: DIR NAME WAV RATE CHANNELS FRAMES TAIL_FRAMES UNIQUE_ID [INDEX=VALUE ...]
-- UNIQUE_ID is a VST plug-in's unique ID, or lv2:URI for an LV2 plug-in (whose VALUEs are
-- then in the port's own units).
-- Prints "CONFIG: ...", "PARAMS n", "AUTOMATABLE n" (how many of the parameters Ardour
-- offers to automate) and "SESSION: OK" last; on failure "SESSION: FAIL reason".
-- Ardour's Lua API cannot import audio, so the region, its sources and the
-- session range are written into the saved session file (Ardour 7 format,
-- times in superclock ticks, the file referenced in place).

local dir, name, wav = arg[1], arg[2], arg[3]
local rate, channels, frames, tail = tonumber(arg[4]), tonumber(arg[5]), tonumber(arg[6]), tonumber(arg[7])
local uid = arg[8]

local function fail(why)
	print("SESSION: FAIL " .. why)
	if Session then pcall(close_session) end
	error(why, 0)
end

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
if not backend or backend:isnil() then fail("no dummy audio backend") end
backend:set_device_name("Silence")
if not create_session(dir, name, rate) then fail("cannot create a session at " .. rate .. " Hz") end

local kind, wanted = ARDOUR.PluginType.LXVST, uid
if uid:match("^lv2:") then kind, wanted = ARDOUR.PluginType.LV2, uid:sub(5) end
local info = nil
for p in ARDOUR.LuaAPI.list_plugins():iter() do
	if p.type == kind and p.unique_id == wanted then info = p end
end
if not info then fail("unique ID " .. wanted .. " is not in Ardour's plug-in list (refused at scan)") end

local track = Session:new_audio_track(channels, channels, nil, 1, "In",
	ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false):front()
track:set_strict_io(false)
local proc = ARDOUR.LuaAPI.new_plugin(Session, info.unique_id, kind, "")
if proc:isnil() then fail("Ardour cannot instantiate the plug-in") end
if track:add_processor_by_index(proc, 0, nil, true) ~= 0 then fail("Ardour refuses the plug-in on a " .. channels .. "-channel track") end
local insert = proc:to_insert()
local plugin = insert:plugin(0)
local inputs, automatable = 0, 0
for i = 0, plugin:parameter_count() - 1 do
	if plugin:parameter_is_input(i) and plugin:parameter_is_control(i) then inputs = inputs + 1 end
end
-- Ardour leaves out of this set the controls it marks as not automatable.
for _ in insert:to_automatable():all_automatable_params():iter() do automatable = automatable + 1 end
print("PARAMS " .. inputs)
print("AUTOMATABLE " .. automatable)
for k = 9, #arg do
	local index, value = arg[k]:match("^(%d+)=(.+)$")
	if not ARDOUR.LuaAPI.set_processor_param(proc, tonumber(index), tonumber(value)) then fail("cannot set " .. arg[k]) end
end

local outs = track:n_outputs():n_audio()
print(string.format("CONFIG: track %d in %d out, %d instance(s)", channels, outs, insert:get_count()))
track:panner_shell():set_bypassed(true)
local master = Session:master_out()
for _, io in ipairs({ master:input(), master:output() }) do
	while io:n_ports():n_audio() < outs do io:add_port("", nil, ARDOUR.DataType("audio")) end
	while io:n_ports():n_audio() > outs do io:remove_port(io:audio(io:n_ports():n_audio() - 1), nil) end
end
master:panner_shell():set_bypassed(true)
track:output():disconnect_all(nil)
for c = 0, outs - 1 do track:output():connect(track:output():audio(c), master:input():audio(c):name(), nil) end
Session:save_state("", false, false, false, false, false)
close_session()

-- The region and session range, written into the saved file.
local file = dir .. "/" .. name .. ".ardour"
local f = io.open(file, "rb") or fail("cannot read " .. file)
local xml = f:read("a")
f:close()
local ticks = 282240000 -- superclock ticks per second
local function at(n) return "a" .. math.floor(n * ticks / rate + 0.5) end
local id = (tonumber(xml:match('id%-counter="(%d+)"')) or 100000) + 1000
local path = wav:gsub("&", "&amp;"):gsub('"', "&quot;"):gsub("<", "&lt;"):gsub(">", "&gt;")

local sources, refs = {}, {}
for c = 0, channels - 1 do
	sources[#sources + 1] = string.format('<Source name="%s" type="audio" flags="" id="%d" natural-position="a0" captured-for="" channel="%d" origin="" gain="1"/>', path, id + c, c)
	refs[#refs + 1] = string.format('source-%d="%d" master-source-%d="%d"', c, id + c, c, id + c)
end
local function region(rname, rid, whole)
	return string.format('<Region name="%s" muted="0" opaque="1" locked="0" video-locked="0" automatic="0" whole-file="%d" import="1" external="1" sync-marked="0" left-of-split="0" right-of-split="0" hidden="0" position-locked="0" valid-transients="0" start="a0" length="%s@a0" sync-position="a0" ancestral-start="a0" ancestral-length="a0@a0" stretch="1" shift="1" layering-index="0" tags="" contents="0" envelope-active="0" default-fade-in="0" default-fade-out="0" fade-in-active="0" fade-out-active="0" scale-amplitude="1" id="%d" type="audio" first-edit="nothing" %s channels="%d"/>',
		rname, whole and 1 or 0, at(frames), rid, table.concat(refs, " "), channels)
end
-- Puts `body` into the node `tag`, whether it was saved empty (<Tag/>) or not.
local function fill(tag, body)
	local n
	xml, n = xml:gsub("<" .. tag .. "/>", "<" .. tag .. ">\n" .. body .. "\n</" .. tag .. ">", 1)
	if n == 0 then xml, n = xml:gsub("<" .. tag .. ">\n", "<" .. tag .. ">\n" .. body .. "\n", 1) end
	if n == 0 then fail("no <" .. tag .. "> in the session file") end
end
fill("Sources", table.concat(sources, "\n"))
fill("Regions", region("input", id + 100, true))
fill("Locations", string.format('<Location id="%d" name="session" start="a0" end="%s" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/>', id + 102, at(frames + tail)))
local first, last, head, empty = xml:find('(<Playlist [^>]-name="In" type="audio"[^>]-)(/?)>')
if not first then fail("the track's playlist is not in the session file") end
if empty == "/" then
	xml = xml:sub(1, first - 1) .. head .. ">\n" .. region("input.1", id + 101, false) .. "\n</Playlist>" .. xml:sub(last + 1)
else
	xml = xml:sub(1, last) .. "\n" .. region("input.1", id + 101, false) .. xml:sub(last + 1)
end
xml = xml:gsub('id%-counter="%d+"', 'id-counter="' .. (id + 200) .. '"', 1)
f = io.open(file, "wb") or fail("cannot write " .. file)
f:write(xml)
f:close()
print("SESSION: OK")
