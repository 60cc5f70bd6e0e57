#pragma once

#include <QFile>
#include <QString>

#include <sys/fsuid.h>
#include <unistd.h>

// While it lives, the calling thread meets file permissions as the user nobody does, also when
// the tests run as root: root's file-system identity goes, and with it the right to read and
// write past permissions. The directory given is handed to nobody first, so the test can work
// in it. Does nothing for an ordinary user.
class OrdinaryUser
{
public:
    static constexpr uid_t nobody = 65534;

    explicit OrdinaryUser(const QString &directory)
    {
        if (geteuid() != 0)
            return;
        if (::chown(QFile::encodeName(directory).constData(), nobody, nobody) != 0)
            return;
        setfsgid(nobody);
        setfsuid(nobody);
        // setfsuid() answers with the previous identity; asking again tells whether it took.
        active_ = uid_t(setfsuid(uid_t(-1))) == nobody;
    }
    ~OrdinaryUser()
    {
        if (geteuid() != 0)
            return;
        setfsuid(0);
        setfsgid(0);
    }

    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

    // False when root could not take on another identity: then permissions do not hold.
    bool works() const { return geteuid() != 0 || active_; }

private:
    bool active_ = false;
};
