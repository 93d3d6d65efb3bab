#pragma once

// The 1-2-5 step series of the frequency control's span: 1, 2, 5, 10, ...,
// 5000, 10000 and, upwards only, 15000.
// Up gives the smallest member above `value` (15000 from 10000 on, 1 below
// 1); down gives the largest member below `value` among 1 to 10000 (1 for 2
// and less).
double RoundToScaleStep(bool up, double value);
