#pragma once
// The screen gallery's frame of the colour-blind aid: a picture's first colour choice with the
// symbols on (for this run only), every stroke traced.
void RegisterColourAidScreenInGallery();
