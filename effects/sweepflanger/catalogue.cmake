# Pre-delay of up to 500 ms before voices swept up to 40 ms.
opfx_catalogue_entry(sweepflanger
  EFFECT "two-voice sweep flanger"
  UNIQUE_ID Kq4n
  CHANNELS 2 2
  TAIL_SECONDS 0.55
  PLOT spectrogram
  SHOWCASE default
  SOX_PEER "flanger 0 2 50 71 0.5 triangle 25 lin")
opfx_catalogue_heavy(sweepflanger heavy GOAL_NS 25
  "FeedBack=0.9" "Cutoff=0.5" "Lo Cut=0.2" "PreDelay=0.3" "Dry:Wet=0.5")
