#pragma once

#include <QImage>
#include <QThreadPool>
#include <QVideoFrame>
#include <QWidget>
#include <functional>

class QVideoSink;

namespace platform {

// Shows a film's frames turned a quarter turn over the whole view, as a portrait screen held in
// landscape shows it: the film's top along the view's right edge. It fills the view and what
// overflows is cut, as the film screens want. Plain QPainter on the processor: no graphics
// context, so the software renderer (and its memory) is never loaded for a film.
//
// Qt 6.4's video sink hands each frame over on the main thread and waits there for it; a film
// whose frames are taken late is given up. So the main thread only takes the frame and draws a
// picture of the view's size: a worker of the view's makes the pictures, one frame at a time (a
// 1920x1080 frame took 11 ms). A frame that comes meanwhile takes the place of the one waiting:
// a machine too slow for the film shows fewer frames, never late ones, and keeps no backlog.
class FilmView : public QWidget {
    Q_OBJECT
public:
    // How a frame becomes the picture the view draws: converted, fitted to `pixels` (the view's
    // size in device pixels) and turned.
    using PictureMaker = std::function<QImage(const QVideoFrame &frame, QSize pixels)>;
    static QImage turnedPicture(const QVideoFrame &frame, QSize pixels);

    explicit FilmView(PictureMaker makePicture = turnedPicture);
    // Waits for the picture being made: the worker posts to this view.
    ~FilmView() override;

    // Where the media player hands the frames.
    QVideoSink *sink() const { return m_sink; }
    // The frames taken so far are not drawn, nor fitted again when the view is resized (the film
    // moves elsewhere); the picture drawn stays until the next frame's.
    void dropFramesTaken();

signals:
    // A new frame's picture is ready to draw. A receiver may delete the view.
    void pictureReady();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void take(const QVideoFrame &frame);
    void makeWaitingPicture();
    void pictureMade(const QImage &picture, quint64 generation);

    PictureMaker m_makePicture;
    QVideoSink *m_sink = nullptr;
    QVideoFrame m_latest;  // the film's latest frame
    QVideoFrame m_waiting; // for the worker once it is free
    QImage m_picture;      // the view's size, to draw
    quint64 m_generation = 0; // a picture made for an earlier one is not drawn
    bool m_making = false;
    QThreadPool m_worker;
};

} // namespace platform
