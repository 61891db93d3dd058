// Lets animation clips drive the colour of a UI element: a curve property
// "Graphic.color.r|g|b|a" sets that channel of the first Graphic (Image, Text, RawImage) on
// the animated object. The fader fades its full-screen image with it.
#pragma once

/// Registers the "Graphic" prefix with the animator's property sinks (again is harmless).
void RegisterGraphicColorSink();
