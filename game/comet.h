// A background comet: no sprite, only its particle tail.
#pragma once

#include "game/object.h"

struct comet_type : object_type {
    double last_tail = 0;

    void update() override;
};
