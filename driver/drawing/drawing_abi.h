// SPDX-License-Identifier: MIT
/* What passes between the program and its drawing library: plain data and
 * one table of entries, in C, so that the two sides share no C++ type, no
 * header of the program's rooms and no allocator. The program checks the
 * table's version and size before it calls anything in it, and refuses a
 * library built against another form of this header.
 *
 * Every pointer handed over is the caller's and lives for the call (a
 * page's lines until the next page is asked for). No entry and no callback
 * lets an exception out. */
#ifndef VAPTAB_DRAWING_ABI_H
#define VAPTAB_DRAWING_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised with every change to anything below. */
#define VAPTAB_DRAWING_ABI_VERSION 1u

/* The one symbol the library exports: a function taking nothing and
 * returning a pointer to its struct vaptab_drawing_entries. */
#define VAPTAB_DRAWING_ENTRY_NAME "vaptab_drawing_entry_table"

/* Where bytes go: 0 when they were taken, otherwise an errno value, after
 * which nothing more is written. */
struct vaptab_drawing_sink {
  void* context;
  int (*write)(void* context, const char* bytes, size_t size);
};

/* The printer's grid on the sheet, in points from its top left corner:
 * column c of line l starts at left + c * cell, and its line's box at
 * top + l * pitch; the type is type_size points. */
struct vaptab_drawing_grid {
  double left, top, cell, pitch, type_size;
};

/* The sheet, in points, and the document's title (NUL-terminated UTF-8). */
struct vaptab_drawing_sheet {
  double width_pt, height_pt;
  const char* title;
};

/* One printed line: its characters in UTF-8, without the blanks at its end,
 * and for each of its bytes the columns that the character starting there
 * takes (1 or 2), 0 for a byte that starts none. */
struct vaptab_drawing_line {
  const char* text;
  const uint8_t* columns_at;
  size_t size;
};

/* A page, from its top to its last printed line. */
struct vaptab_drawing_page {
  const struct vaptab_drawing_line* lines;
  size_t count;
};

/* The pages one at a time: the next into *page, returning 1; 0 when there
 * is none left, -1 when they cannot be had (no more memory). */
struct vaptab_drawing_pages {
  void* context;
  int (*next)(void* context, struct vaptab_drawing_page* page);
};

/* The chart's formats and the quantity along its horizontal axis. */
#define VAPTAB_DRAWING_CHART_SVG 0u
#define VAPTAB_DRAWING_CHART_PNG 1u
#define VAPTAB_DRAWING_CHART_PDF 2u
#define VAPTAB_DRAWING_AXIS_TEMPERATURE 0u
#define VAPTAB_DRAWING_AXIS_PRESSURE 1u

/* One row of the table as the chart shows it: deg C, MPa, m3/kg, m3/kg. */
struct vaptab_drawing_chart_row {
  float TEMP, PMPA, V1, V2;
};

/* The chart's axes and marks, as the program computed them for its rows. */
struct vaptab_drawing_chart_range {
  double t_min, t_max;             /* deg C, the first and the last row */
  double t_axis_min, t_axis_max;   /* deg C, the ends of the temperature axis */
  double t_tick;                   /* deg C from one temperature tick to the next */
  int32_t p_decade_min, p_decade_max; /* MPa: 10^min .. 10^max */
  int32_t v_decade_min, v_decade_max; /* m3/kg */
  uint32_t volume_limit_shown;     /* nonzero: the volumes' limit is on the axis */
  uint32_t critical_point_shown;   /* nonzero: the critical point is on the axis */
  uint32_t axis;                   /* VAPTAB_DRAWING_AXIS_... */
  double critical_temperature;     /* deg C */
  double critical_pressure;        /* MPa */
  double volume_equations_limit;   /* deg C: the volumes beyond it are extrapolated */
};

struct vaptab_drawing_chart {
  const struct vaptab_drawing_chart_row* rows;
  size_t count;
  const struct vaptab_drawing_chart_range* range;
  uint32_t format; /* VAPTAB_DRAWING_CHART_... */
};

/* What the library does. Each entry returns 1 when it did it (find_font:
 * found the pages' font); 0 when it could not, with the reason written to
 * `cause` (one line, no newline). */
struct vaptab_drawing_entries {
  uint32_t abi_version; /* VAPTAB_DRAWING_ABI_VERSION */
  uint32_t size;        /* sizeof(struct vaptab_drawing_entries) */
  int (*find_font)(struct vaptab_drawing_sink cause);
  int (*make_pdf)(struct vaptab_drawing_pages pages, const struct vaptab_drawing_grid* grid,
                  const struct vaptab_drawing_sheet* sheet, struct vaptab_drawing_sink pdf,
                  struct vaptab_drawing_sink cause);
  int (*draw_chart)(const struct vaptab_drawing_chart* chart, struct vaptab_drawing_sink bytes,
                    struct vaptab_drawing_sink cause);
};

typedef const struct vaptab_drawing_entries* (*vaptab_drawing_entry_function)(void);

#ifdef __cplusplus
}
#endif

#endif
