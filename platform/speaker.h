#pragma once
// The PC speaker.

namespace platform {

class Pc;

class Speaker {
public:
    explicit Speaker(Pc& pc) : pc_(pc) {}

    // Sounds a square wave of `frequencyHz` for `hundredths` of a second and returns when it has
    // finished (a delay of that length). Only 21..20000 Hz sound; other frequencies do nothing
    // at all. Every beep that sounds is appended as the line "beep FREQ HUNDREDTHS" to the file
    // named by VPC_LOG (when set), in every backend. Silent when there is no audio device.
    void Beep(int frequencyHz, int hundredths);

private:
    Pc& pc_;
};

}  // namespace platform
