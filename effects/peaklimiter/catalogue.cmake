# Acts sample by sample: no tail. It shares the noise gate's unique ID, and so
# what hosts look up by it.
opfx_catalogue_entry(peaklimiter
  EFFECT "peak limiter"
  UNIQUE_ID Kq0m
  CHANNELS 2 2
  TAIL_SECONDS 0.0
  PLOT dynamics
  SHOWCASE "Threshold=0.501" "Release=0.933562517" "Master=0.0663750023"
  SOX_PEER "compand 0,0.1 -12,-12,0,-12 0 -90 0")
opfx_catalogue_heavy(peaklimiter heavy GOAL_NS 10
  "Attack=0.2" "Release=0.5" "Threshold=0.3" "Ratio=1.0")
