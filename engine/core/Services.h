// Services: the run's services, one of each type, reached by type.
//
// The World holds one registry. Whoever sets the run up provides each service once, in an order
// where a service comes after those it uses (the engine its servers first, then the app its
// settings, system, HTTP client, preferences store and platform services); components reach them
// through engine().services() or the Component::service<T>() shorthand. A service is either owned
// (handed over as a unique_ptr) or borrowed (the provider keeps it alive for the run).
//
// Order of destruction: the World first tears its scene objects down (every service is still
// there for their onDisable/onDestroy), then clear() takes the services away in reverse order of
// provision, owned ones destroyed as they go.
//
// A missing service is an error at once, never a stand-in: get<T>() logs an "[engine]" error
// naming the type and throws MissingService. Code for which a service is optional asks find<T>(),
// which reads null. Main thread only.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace quenzo::engine {

class MissingService : public std::logic_error {
public:
    explicit MissingService(const std::string& serviceName);
};

class Services {
public:
    Services() = default;
    ~Services() { clear(); }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Owned: destroyed by clear(). Providing a type twice replaces the earlier one in its place.
    template <typename T>
    T& provide(std::unique_ptr<T> service);
    // Borrowed: the caller keeps it alive until clear().
    template <typename T>
    T& provide(T& service);

    template <typename T>
    T& get() const;
    template <typename T>
    T* find() const {
        return static_cast<T*>(lookup(typeid(T)));
    }

    // Every service goes, the last provided first.
    void clear();

private:
    struct Entry {
        std::type_index type;
        void* service;
        std::shared_ptr<void> owned;
    };

    void* lookup(std::type_index type) const;
    void insert(Entry entry);
    [[noreturn]] static void missing(std::type_index type);

    std::vector<Entry> entries_;
};

template <typename T>
T& Services::provide(std::unique_ptr<T> service) {
    T& provided = *service;
    insert({typeid(T), &provided, std::shared_ptr<T>(std::move(service))});
    return provided;
}

template <typename T>
T& Services::provide(T& service) {
    insert({typeid(T), &service, nullptr});
    return service;
}

template <typename T>
T& Services::get() const {
    if (T* service = find<T>()) {
        return *service;
    }
    missing(typeid(T));
}

}  // namespace quenzo::engine
