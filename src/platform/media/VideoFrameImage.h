#pragma once

#include <QImage>

class QVideoFrame;

namespace platform {

// The picture of a decoded film frame, converted on the processor. Qt's QVideoFrame::toImage()
// converts through a graphics context made for the purpose, which on a machine without a
// graphics card is Mesa's software renderer (its LLVM alone about 58 MB resident, and a few
// hundred milliseconds to start): for the formats decoders give (planar, semi-planar and packed
// 4:2:2 YUV, the RGB ones) this conversion stands in. Other formats go to toImage() where Qt's
// conversion keeps within the picture it makes (it does not for packed 4:2:2 at an odd width);
// the rest give a null picture.
QImage videoFrameImage(const QVideoFrame &frame);

} // namespace platform
