# Its all-pass sections hold next to nothing back.
opfx_catalogue_entry(stagephaser
  EFFECT "2–8 stage phaser with three stereo modes"
  UNIQUE_ID KqPk
  CHANNELS 1 2
  TAIL_SECONDS 0.1
  PLOT spectrogram
  SHOWCASE default
  SOX_PEER "phaser 0.8 0.74 3 0.4 0.5 -t channels 2")
opfx_catalogue_heavy(stagephaser 4-stage GOAL_NS 12
  "FeedBack=0.8" "Depth=0.7" "Rate=0.3" "Mode=0.5" "Stages=0.25")
opfx_catalogue_heavy(stagephaser 8-stage-biphase GOAL_NS 20
  "FeedBack=0.8" "Depth=0.7" "Rate=0.3" "Mode=1.0" "Stages=1.0")
