# Acts sample by sample: no tail. The seven band gains are all named dB, from
# dB#1 (80 Hz) to dB#7 (5120 Hz).
opfx_catalogue_entry(graphiceq
  EFFECT "seven-band graphic equaliser"
  UNIQUE_ID Kq1h
  CHANNELS 1 1
  TAIL_SECONDS 0.0
  PLOT frequency-response
  SHOWCASE "dB#1=0.7" "dB#2=0.6" "dB#3=0.5" "dB#4=0.3" "dB#5=0.2" "dB#6=0.4" "dB#7=0.7" "Master=0.354"
  SOX_PEER "equalizer 80 1o 3 equalizer 160 1o -2 equalizer 320 1o 1 equalizer 640 1o -1 equalizer 1280 1o 2 equalizer 2560 1o -3 equalizer 5120 1o 1")
opfx_catalogue_heavy(graphiceq heavy GOAL_NS 30
  "dB#1=0.8" "dB#2=0.2" "dB#3=0.8" "dB#4=0.2" "dB#5=0.8" "dB#6=0.2" "dB#7=0.8" "Master=0.5")
