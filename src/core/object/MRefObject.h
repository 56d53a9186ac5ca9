#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>

/// The root of everything that is owned through handles. A new object has one reference, its creator's; an
/// object on the stack therefore survives the handles that are made to it meanwhile.
class MRefObject {
public:
    static constexpr int32_t kStaticCount = 0x40000000;

    MRefObject() = default;
    /// The count belongs to the object, not to its value: copying never touches it.
    MRefObject(const MRefObject&) {}
    MRefObject& operator=(const MRefObject&) { return *this; }
    virtual ~MRefObject() = default;

    void AddRef() const;
    /// Returns the new count.
    int32_t DecRef() const;
    /// Drops a reference and deletes the object with the last one.
    void Release() const;

    /// For members and statics that are handed around in handles: they are never counted or freed.
    void MakeStatic() { m_refCount = kStaticCount; }
    [[nodiscard]] int32_t GetRefCount() const { return m_refCount; }

private:
    mutable int32_t m_refCount = 1;
};

/// Holds one reference. T need only be declared wherever the handle is not filled from a pointer.
template <class T>
class MRefHandle {
public:
    MRefHandle() = default;
    MRefHandle(std::nullptr_t) {}
    /// Shares the object: adds a reference. Use MakeRef() for a new one.
    MRefHandle(T* object)
        : MRefHandle(object, object)
    {
    }
    MRefHandle(const MRefHandle& other)
        : MRefHandle(other.m_object, other.m_counted)
    {
    }
    template <class U>
    MRefHandle(const MRefHandle<U>& other) requires std::convertible_to<U*, T*>
        : MRefHandle(other.m_object, other.m_counted)
    {
    }
    MRefHandle(MRefHandle&& other) noexcept { Swap(other); }
    ~MRefHandle() { Release(); }

    MRefHandle& operator=(MRefHandle other) noexcept
    {
        Swap(other);
        return *this;
    }

    /// Takes over the creator's reference.
    [[nodiscard]] static MRefHandle Adopt(T* object)
    {
        MRefHandle handle;
        handle.m_object = object;
        handle.m_counted = object;
        return handle;
    }

    void Assign(T* object) { *this = MRefHandle(object); }

    void Release()
    {
        m_object = nullptr;
        if (const MRefObject* counted = std::exchange(m_counted, nullptr))
            counted->Release();
    }

    [[nodiscard]] T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    /// The object as a U; null when the handle is empty or holds something else.
    template <class U>
    [[nodiscard]] U* As() const
    {
        return dynamic_cast<U*>(m_object);
    }

    template <class U>
    bool operator==(const MRefHandle<U>& other) const
    {
        return m_counted == other.m_counted;
    }
    bool operator==(const MRefObject* object) const { return m_counted == object; }

private:
    template <class U>
    friend class MRefHandle;

    MRefHandle(T* object, const MRefObject* counted)
        : m_object(object)
        , m_counted(counted)
    {
        if (m_counted)
            m_counted->AddRef();
    }

    void Swap(MRefHandle& other) noexcept
    {
        std::swap(m_object, other.m_object);
        std::swap(m_counted, other.m_counted);
    }

    T* m_object = nullptr;
    const MRefObject* m_counted = nullptr;
};

template <class T, class... Arguments>
[[nodiscard]] MRefHandle<T> MakeRef(Arguments&&... arguments)
{
    return MRefHandle<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}

/// Lets a plain data class be shared: `using MGreyTableBody = MRefBody<MGreyTable>;`
template <class T>
struct MRefBody final : MRefObject {
    T value{};
};

/// The handle of a shared plain value: `using MGreyTableRef = MValueRef<MGreyTable>;`
template <class T>
class MValueRef {
public:
    MValueRef() = default;
    /// Shares the body, for instance one that came in a notice.
    explicit MValueRef(MRefBody<T>* body)
        : m_body(body)
    {
    }

    /// Lets go of the shared value and holds a fresh default one.
    T& New()
    {
        m_body = MakeRef<MRefBody<T>>();
        return m_body->value;
    }
    void Release() { m_body.Release(); }

    [[nodiscard]] MRefBody<T>* GetBody() const { return m_body.Get(); }
    [[nodiscard]] T* Get() const { return m_body ? &m_body->value : nullptr; }
    T* operator->() const { return &m_body->value; }
    T& operator*() const { return m_body->value; }
    explicit operator bool() const { return static_cast<bool>(m_body); }
    bool operator==(const MValueRef& other) const { return m_body == other.m_body; }

private:
    MRefHandle<MRefBody<T>> m_body;
};
