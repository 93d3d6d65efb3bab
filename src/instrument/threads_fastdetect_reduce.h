#pragma once

class DoubleMatrixBase;
class FastDetectResult;

// What the fast-detect search makes of its candidates once every one has
// been heard:
// - a coarse candidate that a finer one lies near (within 5 MHz of a 10 MHz
//   candidate, within 1 MHz of a 1 MHz candidate, bounds included) leaves
//   its list;
// - the confirmed 150 kHz candidates become transmitters (MHz); a later
//   transmitter within 1 % of a whole multiple of an earlier one becomes
//   its harmonic and stops being a transmitter of its own;
// - the spacings between the transmitters (one per 0.2 MHz) are tried as
//   the common step of groups: a transmitter within 3 % of a whole
//   multiple of a spacing belongs to that spacing's group, a group needs
//   two members, and each transmitter keeps only its first group.
// The matrices get: `harmonic` one row per transmitter (row value its
// frequency, cells 1 to 14 its harmonics); `spacing` transmitters by
// spacings (cells the group numbers, column values the spacings of the
// groups kept); `group` transmitters by groups (column value the group's
// number 1, 2, ..., cells the member frequencies).
void ReduceFastDetectTargets(FastDetectResult& result, DoubleMatrixBase& harmonic, DoubleMatrixBase& spacing,
                             DoubleMatrixBase& group);
