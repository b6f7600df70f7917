// Holds the precompiled test headers every suite reuses.
