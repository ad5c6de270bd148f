// Dynamic::CFactoryMap: the process-wide map from class names to factories, through which
// objects are made by the name a record carries.
#pragma once

#include "win/Object.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Dynamic {

// Makes objects of one class.
class IFactory {
public:
    virtual ~IFactory();
    // A new object, uncounted; null when none can be made.
    virtual Platform::CObject* CreateObject() const = 0;
};

// Makes default-constructed objects of T.
template <class T>
class CFactory final : public IFactory {
public:
    Platform::CObject* CreateObject() const override { return new T(); }
};

// Makes objects through the registered run-time class of a name.
class CMFCFactory final : public IFactory {
public:
    explicit CMFCFactory(std::string_view className) : m_className(className) {}
    Platform::CObject* CreateObject() const override;
    const std::string& GetClassName() const { return m_className; }

private:
    std::string m_className;
};

class CFactoryMap {
public:
    static CFactoryMap& Instance();

    // Registers factory under name; one factory may stand under several names. A name keeps the
    // factory it was first given. The map owns every factory it is given, for the life of the
    // process, so factories handed out stay valid. The answer is the factory the name now has;
    // null for a null factory or an empty name.
    IFactory* AddFactory(std::string_view name, std::shared_ptr<IFactory> factory);
    // The same for a new factory (or one given before, under another name).
    IFactory* AddFactory(std::string_view name, IFactory* factory);
    // Null when the name has none.
    IFactory* GetFactory(std::string_view name) const;
    // A new object of the class that name stands for; null when the name is unknown or the
    // factory makes nothing.
    Platform::CObject* CreateObject(std::string_view name) const;

private:
    CFactoryMap() = default;
    IFactory* NameLocked(std::string_view name, IFactory* factory);

    mutable std::mutex m_lock;
    std::unordered_map<const IFactory*, std::shared_ptr<IFactory>> m_owned;
    std::unordered_map<std::string, IFactory*> m_factories;
};

} // namespace Dynamic
