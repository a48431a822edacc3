#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

// The application's state holders, found by their class. Entries keep the order they were added in;
// each is made at its first read (its factory may read only the entries above it) and the made ones
// are destroyed in reverse order. Pages find the registry by walking up the widget tree to the frame
// it is attached to.
class Registry : public QObject {
    Q_OBJECT
public:
    explicit Registry(QObject *parent = nullptr);
    ~Registry() override;

    template <typename T>
    void add(std::function<T *(Registry &)> factory) {
        addEntry(
            typeid(T), [factory](Registry &r) -> QObject * { return factory(r); }, nullptr);
    }
    template <typename T>
    void add() {
        add<T>([](Registry &) { return new T; });
    }
    // An object made and owned elsewhere: never made or destroyed here.
    template <typename T>
    void addExisting(T *object) {
        addEntry(typeid(T), nullptr, object);
    }

    // The entry's object, made now when it is the first read; null for a class that is not registered.
    template <typename T>
    T *read() {
        return static_cast<T *>(readEntry(typeid(T)));
    }
    template <typename T>
    bool isMade() const {
        return isEntryMade(typeid(T));
    }

    // Makes a new object for the entry and puts it in place of the old one, which is destroyed once
    // control returns to the event loop (a load still running on it sees it gone through its owner
    // guard). `replaced` tells readers to read the entry again.
    template <typename T>
    T *rebuild() {
        return static_cast<T *>(rebuildEntry(typeid(T)));
    }

    int entryCount() const { return static_cast<int>(entries_.size()); }
    // Every entry's object in the order of adding, made now where it was not yet.
    QList<QObject *> readAll();
    QList<std::type_index> madeOrder() const { return madeOrder_; }

    void attachTo(QObject *root);
    static Registry *of(const QObject *context);

signals:
    void replaced(const std::type_index &type);

private:
    struct Entry {
        std::type_index type;
        std::function<QObject *(Registry &)> factory; // empty for an existing object
        QPointer<QObject> object;
        bool owned = false;
    };
    void addEntry(const std::type_info &type, std::function<QObject *(Registry &)> factory,
                  QObject *existing);
    QObject *readEntry(std::type_index type);
    QObject *rebuildEntry(const std::type_info &type);
    bool isEntryMade(const std::type_info &type) const;
    Entry *find(std::type_index type);
    const Entry *find(std::type_index type) const;

    std::vector<Entry> entries_;
    QList<std::type_index> madeOrder_;
};
