// The DLL the delay-load probe loads on demand (exports in
// delay_load_target.def, Fourth by ordinal only): each function returns its
// own number, so that a slot filled with a neighbour's address shows.
extern "C" {
int First() { return 1; }
int Second() { return 2; }
int Third() { return 3; }
int Fourth() { return 4; }
}
