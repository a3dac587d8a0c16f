-- Run by ardour7-lua: prints "PLUGIN <unique id> <path>" for every Linux
-- plug-in Ardour's plug-in manager lists (from its scan cache and its search
-- path), "LV2 <URI>" for every LV2 plug-in it lists, then "LIST: DONE". arg: a session directory that does not exist yet.
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
backend:set_device_name("Silence")
if not create_session(arg[1], "list", 48000) then print("LIST: FAIL no session") return end
for p in ARDOUR.LuaAPI.list_plugins():iter() do
	if p.type == ARDOUR.PluginType.LXVST then print("PLUGIN " .. p.unique_id .. " " .. p.path) end
	if p.type == ARDOUR.PluginType.LV2 then print("LV2 " .. p.unique_id) end
end
close_session()
print("LIST: DONE")
