// One picture of every picture on a grey checkerboard, names underneath,
// for reviewing the art at a glance.
#pragma once

#include "tools/make_pictures/pictures.h"

Image make_contact_sheet(const std::vector<Picture> &pictures);
