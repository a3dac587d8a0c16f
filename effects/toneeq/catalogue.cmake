# Acts sample by sample: no tail. The mid band's frequency, gain and width are
# all named Mid: Mid#1, Mid#2 and Mid#3.
opfx_catalogue_entry(toneeq
  EFFECT "three-band tone equaliser"
  UNIQUE_ID Kq1j
  CHANNELS 1 1
  TAIL_SECONDS 0.0
  PLOT frequency-response
  SHOWCASE "Mid#1=0.445816398" "Mid#2=0.2" "Mid#3=0.486" "Lo=0.7" "Hi=0.7" "Master=0.354"
  SOX_PEER "bass 3 80 equalizer 1000 1o 2 treble -3 10000")
opfx_catalogue_heavy(toneeq heavy GOAL_NS 12
  "Mid#2=0.8" "Lo=0.8" "Hi=0.2" "Master=0.5")
