// Blur: an approximate Gaussian blur of an image in place — three box blurs
// per direction, whose sizes are chosen so their combined spread matches the
// standard deviation. Pixels outside the image count as transparent, so
// content near the edges fades out. Works on premultiplied ARGB32 images (other
// formats are converted first); no display needed.
#pragma once

class QImage;

// `sigma` is the standard deviation in pixels; 0 or less leaves the image as
// it is.
void gaussianBlur(QImage& image, double sigma);
