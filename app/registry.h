#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>

// A window that reacts to becoming active again (the main window re-applies colours and runs the
// release check). The registry calls activate() itself: offscreen and bare X servers do not send an
// activation event after a modal window closes.
class ActivatableWindow
{
public:
    virtual ~ActivatableWindow() = default;
    virtual void activate() = 0;
};

// Windows exist once per process and are addressed by name. Each subsystem registers a factory for its
// windows; openers ask by name, modal or not. A window whose subsystem is not built is not registered,
// and asking for it does nothing.
class WindowRegistry final
{
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;
    // Sees every open request before it happens (tests record or intercept them). Returning true means
    // "handled": the window is not opened.
    using Observer = std::function<bool(const QString &name, bool modal)>;

    // Whether a window opens while no database is open (a reopening after a backup failed, a file that
    // would not open at start). Most windows show the collection and are then refused with the
    // connection's error before they are made; the few that do without it say so where they register.
    enum class WithoutDatabase { Refused, Opens };

    static WindowRegistry &instance();

    void add(const QString &name, Factory factory, WithoutDatabase withoutDatabase = WithoutDatabase::Refused);
    bool has(const QString &name) const;
    // Every registered name, sorted.
    QStringList names() const;

    // Opens the window `name`. Modal: returns when it has closed, then runs the opener's activation.
    // Not modal: shows it (or raises the one already open) and returns at once; the opener's activation
    // runs only when the opener becomes active again. Returns false when no
    // such window is registered or when it failed while loading (the central error message said why).
    bool open(const QString &name, bool modal, QWidget *opener = nullptr);

    // The window of that name while it is open (nullptr otherwise).
    QWidget *openWindow(const QString &name) const;
    // Windows opened without waiting that are still open (closed at shut-down).
    QList<QWidget *> openModelessWindows() const;

    void setObserver(Observer observer) { m_observer = std::move(observer); }
    // Removes every registration and observer (tests).
    void clear();

private:
    std::map<QString, Factory> m_factories;
    std::map<QString, WithoutDatabase> m_withoutDatabase;
    std::map<QString, QPointer<QWidget>> m_open;
    std::map<QString, bool> m_modal;
    Observer m_observer;
};

// Runs the activation of `window` if it has one; an error in it is shown with the central message.
void activateWindow(QWidget *window);
