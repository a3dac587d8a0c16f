# Its echo holds up to 1 s, wobbling by up to 10 %. The plot shows the echo's
# decay, then its phaser and chorus on noise.
opfx_catalogue_entry(fxchain
  EFFECT "phaser, echo and chorus in one"
  UNIQUE_ID Kq1e
  CHANNELS 1 2
  TAIL_SECONDS 1.2
  PLOT decay spectrogram
  SHOWCASE default
  SOX_PEER "phaser 0.8 0.74 3 0.4 0.5 -t echo 0.8 0.88 300 0.4 chorus 0.7 0.9 25 0.4 0.5 2 -t channels 2")
opfx_catalogue_heavy(fxchain heavy GOAL_NS 31
  "Phaser=1.0" "Phs Dep=0.5" "Phs FdBk=0.8" "Phs Rate=0.5" "Delay=0.3" "Dly FdBk=0.6" "Dly Cutoff=0.5"
  "Dly Level=0.8" "Chorus=1.0" "Cho Dly=0.5" "Cho Depth=0.5" "Cho Rate=0.3" "Cho Fdbk=0.7")
