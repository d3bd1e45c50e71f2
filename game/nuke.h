// The screen-clearing flash released by a nuke item.
#pragma once

#include "game/object.h"

struct nuke_type : object_type {
    double born = 0;
    double duration = 1.0;
    int done = 0;   // the blast has been applied

    void update() override;
};
