#pragma once
// The operator's messages, one box at a time: a message that comes while a box is up
// waits until that box (and those before it) have closed. A message equal to the box
// showing or to one already waiting is dropped, so a repeated failure does not pile up.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>

namespace orv::app {

class MessageQueue : public QObject
{
    Q_OBJECT

public:
    explicit MessageQueue(QWidget* owner);

    // Shows the message now or queues it; false when it was dropped as a repeat.
    bool post(const QString& text, const QString& caption, QMessageBox::Icon icon,
              QMessageBox::StandardButtons buttons = QMessageBox::Ok);

    // The box showing (nullptr when none) and how many wait behind it.
    QMessageBox* current() const { return m_current; }
    qsizetype waiting() const { return qsizetype(m_waiting.size()); }

private:
    struct Message {
        QString text, caption;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        bool operator==(const Message& other) const { return text == other.text && caption == other.caption; }
    };

    void showNext();

    QWidget* m_owner;
    QPointer<QMessageBox> m_current;
    Message m_currentMessage;
    std::deque<Message> m_waiting;
};

}  // namespace orv::app
