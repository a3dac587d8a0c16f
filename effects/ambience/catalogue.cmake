# Combs of up to 0.29 s behind 0.1 s of early reflections.
opfx_catalogue_entry(ambience
  EFFECT "reverb"
  UNIQUE_ID Kq2c
  CHANNELS 1 2
  TAIL_SECONDS 0.5
  PLOT decay
  SHOWCASE default
  SOX_PEER "reverb -w 50 50 100 0 20 0 channels 2")
opfx_catalogue_heavy(ambience heavy GOAL_NS 40
  "Size=1.0" "RevT=0.5" "LP Cut=0.5" "HpDamp=0.5" "LpDamp=0.5" "ER Level=0.8" "ER Spread=0.5" "Density=0.7"
  "Diffusion=0.7" "Swirl=0.5" "Space=0.5")
