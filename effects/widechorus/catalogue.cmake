# Pre-delay of up to 500 ms before voices swept up to 120 ms.
opfx_catalogue_entry(widechorus
  EFFECT "two-voice wide chorus"
  UNIQUE_ID Kq4b
  CHANNELS 2 2
  TAIL_SECONDS 0.65
  PLOT spectrogram
  SHOWCASE default
  SOX_PEER "chorus 0.6 0.9 25 0.4 0.5 2 -t")
opfx_catalogue_heavy(widechorus heavy GOAL_NS 23
  "FeedBack=0.9" "Cutoff=0.5" "Lo Cut=0.2" "PreDelay=0.5" "Dry:Wet=0.5")
