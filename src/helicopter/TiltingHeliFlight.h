#pragma once
#include "helicopter/HeliFlight.h"

// A second flight script: it also tilts the visible model, pitching it after
// the pointer's height on the screen and rolling it into a turn given by
// the flags "left" and "right". A positive "up" climbs, a negative one
// descends.
class TiltingHeliFlight : public HeliFlight {
public:
    static void describe(eng::TypeBuilder<TiltingHeliFlight>& t);

    void fixedUpdate() override;

private:
    void readPointer();
    void tiltModel(float pitch, float roll);
};
