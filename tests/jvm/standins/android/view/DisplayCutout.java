package android.view;

/** A display cutout by its safe insets, pixels from each edge. */
public class DisplayCutout {
    private final int left, top, right, bottom;

    public DisplayCutout(int left, int top, int right, int bottom) {
        this.left = left;
        this.top = top;
        this.right = right;
        this.bottom = bottom;
    }

    public int getSafeInsetLeft() { return left; }

    public int getSafeInsetTop() { return top; }

    public int getSafeInsetRight() { return right; }

    public int getSafeInsetBottom() { return bottom; }
}
