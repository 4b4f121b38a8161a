// Started by VideoFrameImageTest under glibc's heap checks, which a sanitized program cannot take:
// converts a frame of every pixel layout at odd and even sizes, naming each before it, and ends
// with "all converted" unless the checks stop it at a write outside a block.
#include "platform/media/VideoFrameImage.h"

#include <QGuiApplication>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Proof that the checks watch: their library is loaded (LD_PRELOAD ignores one it cannot find).
    const bool checked = dlopen("libc_malloc_debug.so.0", RTLD_NOW | RTLD_NOLOAD) != nullptr;
    std::printf("heap checks %s\n", checked ? "on" : "off");
    for (int f = QVideoFrameFormat::Format_Invalid + 1; f < QVideoFrameFormat::NPixelFormats; ++f) {
        const auto format = QVideoFrameFormat::PixelFormat(f);
        for (const QSize size : {QSize(2, 2), QSize(37, 7), QSize(321, 241), QSize(1921, 1081)}) {
            std::printf("%s %dx%d\n", qPrintable(QVideoFrameFormat::pixelFormatToString(format)), size.width(), size.height());
            std::fflush(stdout);
            QVideoFrame frame(QVideoFrameFormat(size, format));
            if (frame.map(QVideoFrame::WriteOnly)) {
                for (int plane = 0; plane < frame.planeCount(); ++plane)
                    std::memset(frame.bits(plane), 0x80, size_t(frame.mappedBytes(plane)));
                frame.unmap();
            }
            // The checks look at a block when it is freed: the picture goes here.
            (void)platform::videoFrameImage(frame);
        }
    }
    std::printf("all converted\n");
    return 0;
}
