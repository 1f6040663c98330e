// The test programs' precompiled header is built with this target's flags; the target
// itself holds no code.
