# Acts sample by sample: no tail.
opfx_catalogue_entry(noisegate
  EFFECT "noise gate"
  UNIQUE_ID Kq0m
  CHANNELS 2 2
  TAIL_SECONDS 0.0
  PLOT dynamics
  SHOWCASE "Threshold=0.4825"
  SOX_PEER "compand 0.002,0.1 -95,-215,-35,-35 0 -90 0")
opfx_catalogue_heavy(noisegate heavy GOAL_NS 20
  "Threshold=0.5" "Ratio=0.5" "Attack=0.2" "Release=0.5")
