# Acts sample by sample: no tail. Each band's frequency, gain and width (or
# slope) share the band's name, so they are named <band>#1, #2 and #3.
opfx_catalogue_entry(paraeq
  EFFECT "four-band parametric equaliser"
  UNIQUE_ID Kq1g
  CHANNELS 1 1
  TAIL_SECONDS 0.0
  PLOT frequency-response
  SHOWCASE "Mid#1=0.484773457" "Mid#2=0.2" "Mid#3=0.23" "Mid2#1=0.790337443" "Mid2#2=0.7" "Mid2#3=0.102" "Lo#1=0.7" "Lo#2=0.577374995" "Hi#1=0.2" "Hi#2=0.5" "Master=0.354"
  SOX_PEER "bass 4 250 equalizer 500 1o 3 equalizer 3000 1o -3 treble -2 8000")
opfx_catalogue_heavy(paraeq heavy GOAL_NS 15
  "Mid#2=0.8" "Mid2#2=0.2" "Lo#1=0.8" "Lo#3=0.5" "Hi#1=0.2" "Hi#3=0.5" "Master=0.5")
