#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The PC speaker.

namespace platform {

class Pc;

// The pitch the PC speaker really gives for a nominal frequency: the timer channel runs at
// 1193182 Hz and is programmed with the divisor 1331000 div frequency, so a beep sounds at
// about 0.9 of its nominal frequency.
int SoundingFrequency(int frequencyHz);

class Speaker {
public:
    explicit Speaker(Pc& pc) : pc_(pc) {}

    // Sounds a square wave at SoundingFrequency(frequencyHz) for `hundredths` of a second and
    // returns when it has finished (a delay of that length). Only 21..20000 Hz sound; other frequencies do nothing
    // at all. Every beep that sounds is appended as the line "beep FREQ HUNDREDTHS" (the nominal
// frequency) to the file
    // named by VPC_LOG (when set), in every backend. Silent when there is no audio device.
    void Beep(int frequencyHz, int hundredths);

private:
    Pc& pc_;
};

}  // namespace platform
