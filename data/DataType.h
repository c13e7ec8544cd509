// The base of every table record: `id`, the table's integer primary key.
#pragma once

class DataType {
public:
    virtual ~DataType() = default;
    int id = 0;
};
