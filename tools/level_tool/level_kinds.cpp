// The names of the spawn kinds in level sources.
#include "level_source.h"

#include <cstdlib>

namespace {

// One table serves both directions, so a name that is printed also compiles back to its kind.
struct KindName {
    int kind;
    const char *name;
};

// Ships go by the number of their picture.
const KindName kind_names[] = {
    {kind_end, "end"},      {1, "enemy1"},   {2, "enemy2"},   {3, "enemy3"},
    {4, "enemy4"},          {5, "enemy5"},   {kind_asteroids, "asteroids"},
    {kind_small_asteroids, "small_asteroids"},
    {8, "enemy8"},          {9, "enemy9"},   {10, "enemy10"}, {11, "enemy11"},
    {12, "enemy12"},        {13, "enemy13"}, {14, "enemy14"}, {15, "enemy15"},
    {16, "enemy16"},        {17, "enemy17"}, {18, "enemy18"}, {19, "enemy19"},
    {kind_checkpoint, "checkpoint"}, {kind_health, "health"}, {kind_text, "text"},
    {kind_weapon, "weapon"}, {kind_shield, "shield"}, {kind_nuke, "nuke"},
    {kind_wait, "wait"},    {kind_boss, "boss"},
};

}  // namespace

// A null result is normal, for example for 150; the printer then writes the number instead.
const char *kind_name(int kind) {
    for (const KindName &k : kind_names)
        if (k.kind == kind) return k.name;
    return nullptr;
}

int kind_from_token(const std::string &token) {
    if (token.empty()) return -1;
    // A token of digits alone is a number and is never looked up as a name. The limit of three
    // digits keeps atoi within range; 256 is then refused by value.
    if (token.find_first_not_of("0123456789") == std::string::npos) {
        if (token.size() > 3) return -1;
        int n = atoi(token.c_str());
        return n <= 255 ? n : -1;
    }
    for (const KindName &k : kind_names)
        if (token == k.name) return k.kind;
    return -1;
}
