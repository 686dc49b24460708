// Cadmesh: the drawing library (DXF drawings). This header carries the data
// types the program compiles itself: the drawing entity base and the
// previews; the library's operations come with the issues that call them.
#pragma once

#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/dib.h"

struct Zq3DPoint {
    double x = 0, y = 0, z = 0;
};

// One entity of a loaded drawing.
class CAutoCadEntity : public platform::Object {
public:
    const std::vector<Zq3DPoint*>& Points() const { return m_points; }

protected:
    CAutoCadEntity() = default;
    std::vector<Zq3DPoint*> m_points;
};

class CAbstractPreview : public platform::Object {};

// A preview picture. Copies hold a picture of their own.
class CPreviewDIB : public CAbstractPreview {
public:
    CPreviewDIB() = default;
    CPreviewDIB(const CPreviewDIB& other) : CAbstractPreview() { m_dib.CopyFrom(other.m_dib); }
    CPreviewDIB& operator=(const CPreviewDIB& other) {
        if (this != &other) m_dib.CopyFrom(other.m_dib);
        return *this;
    }
    CDIB m_dib;
};

// The preview of a drawing file: its kind, file name and title, and picture.
class CPreviewACAD : public CAbstractPreview {
public:
    CPreviewACAD() = default;
    CPreviewACAD(const CPreviewACAD& other)
        : CAbstractPreview(), m_kind(other.m_kind), m_fileName(other.m_fileName), m_title(other.m_title) {
        m_dib.CopyFrom(other.m_dib);
    }
    CPreviewACAD& operator=(const CPreviewACAD& other) {
        if (this != &other) {
            m_kind = other.m_kind;
            m_fileName = other.m_fileName;
            m_title = other.m_title;
            m_dib.CopyFrom(other.m_dib);
        }
        return *this;
    }
    int m_kind = 0;
    std::string m_fileName;
    std::string m_title;
    CDIB m_dib;
};
