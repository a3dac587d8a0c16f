# Pre-delay of up to 500 ms before a voice swept up to 120 ms.
opfx_catalogue_entry(simplechorus
  EFFECT "one-voice chorus"
  UNIQUE_ID Kq4d
  CHANNELS 1 2
  TAIL_SECONDS 0.65
  PLOT spectrogram
  SHOWCASE default
  SOX_PEER "chorus 0.7 0.9 25 0.5 0.5 2 -t channels 2")
opfx_catalogue_heavy(simplechorus heavy GOAL_NS 12
  "Delay=0.5" "Depth=0.9" "Rate=0.5" "FeedBack=0.9" "Cutoff=0.5" "Lo Cut=0.2" "PreDelay=0.5" "Dry:Wet=0.5")
