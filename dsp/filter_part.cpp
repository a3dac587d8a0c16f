/*
 * Default that ignores the frequency, leaving coefficients and bypass unchanged.
 */
#include "dsp/filter_part.h"

void FilterPart::setFrequency(float) {}
