#pragma once

class PictureStrip;

// The wagon detail window's pictogram strips, drawn by the program: bodies (2 x 4 cells, codes 0 to 6)
// and couplings (1 x 5, codes 0 to 4). Cell 0 of each is the grey question mark of a code not set.
const PictureStrip &wagonAufbauStrip();
const PictureStrip &wagonKupplungStrip();
