# Sourced by the scripts that run work side by side: how many at once.

# One a core, at most LIMIT.
cores_up_to() {   # limit
    local n
    n=$(nproc)
    [ "$n" -le "$1" ] || n=$1
    echo "$n"
}
