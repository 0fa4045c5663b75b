#pragma once
// Connects the services (ads, analytics, rating, promotion, native calls) to the game's own
// data and switches: they sit below the game in the build and read it through GameLink.
void WireServiceLinks();
