// PLACEHOLDER: the Allegro 4 binding is being written.
