# Acts sample by sample: no tail.
opfx_catalogue_entry(leveler
  EFFECT "compressor/limiter"
  UNIQUE_ID Kq0i
  CHANNELS 2 2
  TAIL_SECONDS 0.0
  PLOT dynamics
  SHOWCASE default
  SOX_PEER "compand 0.01,0.1 6:-24,-24,0,-18 0 -90 0")
opfx_catalogue_heavy(leveler heavy GOAL_NS 20
  "Attack=0.5" "Release=0.5" "Threshold=0.3" "Ratio=0.8")
