/*
 * Compiles these dsp headers together, default-constructs six of their types and checks the
 * default delay buffer length.
 */
#include <gtest/gtest.h>
#include "dsp/delay_line.h"
#include "dsp/one_pole_filter.h"
#include "dsp/butterworth_filter.h"
#include "dsp/wave_lfo.h"
#include "dsp/phase_oscillator.h"
#include "dsp/prime_table.h"
TEST(Smoke, Builds) { DelayLine d; InterpolatingDelayLine i; WaveLfo l; OnePoleLowPass o; ButterworthHighPass h; ButterworthLowPass lp; EXPECT_EQ(d.getBufferLength(), 32768); }
