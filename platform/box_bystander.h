#pragma once

// What steps aside while one of the application's own message or input boxes asks the user, or a test's
// handler answers in its place: told before the box shows and once it is gone, however it ends. The busy
// pointer of a window behind the box is one: a box means the window waits for the user, not for its work.
class BoxBystander
{
public:
    virtual void boxOpens() = 0;
    virtual void boxClosed() = 0;

protected:
    ~BoxBystander() = default;
};
// The last to join is told first that a box opens and last that it closed, so bystanders over the same
// window undo and redo their changes in order. One that leaves while a box is open is not told it closed.
void joinBoxBystanders(BoxBystander *bystander);
void leaveBoxBystanders(BoxBystander *bystander);
