# Echoes of up to 1 s, wobbling by up to 10 %.
opfx_catalogue_entry(flutterecho
  EFFECT "tape echo with flutter"
  UNIQUE_ID Kq5f
  CHANNELS 1 2
  TAIL_SECONDS 1.2
  PLOT decay
  SHOWCASE default
  SOX_PEER "echos 0.8 0.7 300 0.4 150 0.3 channels 2")
opfx_catalogue_heavy(flutterecho heavy GOAL_NS 12
  "Delay=0.6" "FeedBack=0.7" "Flutter=0.8" "Rate=0.5" "Hi Cut=0.5" "Lo Cut=0.1" "Dry:Wet=0.5")
