#pragma once
// A main window over a fresh document, and helpers for the modal dialogs and message
// boxes the commands open.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "corv_app.h"
#include "corv_doc.h"
#include "main_frame.h"
#include "message_queue.h"
#include "orv/view/corv_view.h"

namespace orv::app::test {

inline CORVApp& App()
{
    return *qobject_cast<CORVApp*>(QCoreApplication::instance());
}

// Once a modal dialog of type D is up (within a few seconds), `handle` runs on it.
// Returns a flag that tells whether it came.
template <typename D>
std::shared_ptr<bool> HandleNextModal(std::function<void(D*)> handle)
{
    auto seen = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            *seen = true;
            handle(dialog);
        } else if (++*tries > 1000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return seen;
}

// Presses the button of a message box that waits for an answer.
inline std::shared_ptr<bool> AnswerNextQuestion(QMessageBox::StandardButton answer, QString* text = nullptr)
{
    return HandleNextModal<QMessageBox>([=](QMessageBox* box) {
        if (text) *text = box->text();
        box->button(answer)->click();
    });
}

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = std::make_unique<CMainFrame>(doc, App().recentFiles(), CMainFrame::Options{});
        frame->setFileChooser([this](CMainFrame::FileDialogKind kind) {
            ++fileDialogs;
            lastFileDialog = kind;
            return chosenFile;
        });
        messages = std::make_unique<QSignalSpy>(frame.get(), &CMainFrame::messageShown);
        frame->show();
    }

    void TearDown() override
    {
        for (QMessageBox* box : frame->findChildren<QMessageBox*>()) box->close();
        doc.SetModifiedFlag(false);
        frame.reset();
    }

    // Keys reach the window's commands only while it is the active window (which a closed
    // dialog does not always give back on the offscreen platform).
    void pressKeys(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QApplication::setActiveWindow(frame.get());
        ASSERT_EQ(QApplication::activeWindow(), frame.get());
        QTest::keyClick(frame->view(), key, modifiers);
    }

    void trigger(int id)
    {
        QAction* act = frame->action(id);
        ASSERT_NE(act, nullptr) << id;
        act->trigger();
    }

    // Closes the message boxes one after the other, as the operator does.
    void closeMessages()
    {
        MessageQueue& queue = frame->messages();
        for (int guard = 0; guard < 200 && (queue.current() || queue.waiting() > 0); ++guard) {
            if (QMessageBox* box = queue.current()) box->close();
            QTest::qWait(1);
        }
    }

    // The text and caption of the last message given.
    QString lastMessage() const { return messages->isEmpty() ? QString() : messages->last().at(0).toString(); }
    QString lastCaption() const { return messages->isEmpty() ? QString() : messages->last().at(1).toString(); }

    orv::view::CORVView& view() { return *frame->view(); }

    CORVDoc doc;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<QSignalSpy> messages;
    QString chosenFile;
    int fileDialogs = 0;
    CMainFrame::FileDialogKind lastFileDialog = CMainFrame::FileDialogKind::Open;
    QTemporaryDir dir;
};

}  // namespace orv::app::test
