#pragma once

#include <QImage>

class QVideoFrame;

namespace platform {

// The picture of a decoded film frame, converted on the processor. Qt's QVideoFrame::toImage()
// converts through a graphics context made for the purpose, which on a machine without a
// graphics card is Mesa's software renderer (its LLVM alone about 58 MB resident, and a few
// hundred milliseconds to start): for the formats decoders give (planar and semi-planar YUV,
// the RGB ones) this conversion stands in. Other formats go to toImage().
QImage videoFrameImage(const QVideoFrame &frame);

} // namespace platform
