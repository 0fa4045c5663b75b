#pragma once
// The screen gallery's frames of the colouring aids: a picture's first colour choice with the
// colour symbols on (for this run only), and the same picture zoomed in, every stroke traced.
void RegisterColouringScreensInGallery();
