# Pre-delay of up to 500 ms before voices swept up to 120 ms.
opfx_catalogue_entry(splitchorus
  EFFECT "crossover chorus, a voice for a low and a high band"
  UNIQUE_ID Kq4a
  CHANNELS 1 2
  TAIL_SECONDS 0.65
  PLOT spectrogram
  SHOWCASE default
  SOX_PEER "highpass 50 lowpass 5000 chorus 0.6 0.9 25 0.4 0.5 2 -t 32 0.4 0.8 1.5 -s channels 2")
opfx_catalogue_heavy(splitchorus heavy GOAL_NS 21
  "Crossover=0.5" "Cutoff=0.5" "Lo Cut=0.2" "FeedBack=0.9" "PreDelay=0.5" "Dry:Wet=0.5")
